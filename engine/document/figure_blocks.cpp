#include "engine/document/figure_blocks.h"

#include <algorithm>

#include "base/abandon.h"
#include "base/abandon_reasons.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/document/plot_blocks.h"
#include "engine/document/work_strip.h"
#include "engine/figures/diagrams.h"
#include "engine/figures/figure_geometry.h"
#include "engine/figures/figure_lines.h"
#include "engine/figures/overlay.h"
#include "engine/state/document_state.h"
#include "engine/state/figure_state.h"
#include "engine/state/notation.h"
#include "engine/state/paint_state.h"
#include "platform/graphics/bmp_reader.h"

namespace orbalin {

namespace {

constexpr int kBitmapNameLength = 20;
constexpr int32_t kHeaderBoxStart = 1000;  // the box at a header: minima 1000, maxima -1000
constexpr int kWidestDiagramReach = 270;   // a diagram's lines reach 20 pixels past its 250-pixel width
constexpr int kTallestDiagram = 220;
constexpr int32_t kPointBoxStart = 2000;   // and when a figure's points are read: 2000 and -2000

// Line Line of the document, or nothing past its end.
const std::string& DocumentLine(Engine& engine, int line) {
  static const std::string kNone;
  return line >= 1 && line <= engine.Document.DocLineCount ? engine.Document.DocLines[line] : kNone;
}

std::string WithoutBlanks(const std::string& s) { return ReplaceEvery(s, " ", ""); }

int32_t I32(int64_t value) { return CheckedI32(value, reason::kFigureBeyond32Bits); }

// Position of the first of the two spellings that the line holds (tried in order), 0 when it holds neither.
int PosOfEither(const char* const (&spellings)[2], const std::string& line) {
  for (const char* spelling : spellings)
    if (const int at = Pos(spelling, line)) return at;
  return 0;
}

void ReadHeader(Engine& engine, const std::string& header) {
  const int h = FigureHeaderPos(header);
  engine.Figures.FigureLeftFlag = h > 1 && CharAt(header, h - 1) == '_' ? 1 : 0;
  engine.Figures.FigureHeight = 0;
  engine.Figures.FigureMinX = kHeaderBoxStart;
  engine.Figures.FigureMaxX = -kHeaderBoxStart;
  engine.Figures.FigureMinY = kHeaderBoxStart;
  engine.Figures.FigureMaxY = -kHeaderBoxStart;
  const int c = PosOfEither(notation::kFigureCaptionMarks, header);
  engine.Figures.FigureCaption = c != 0 ? Cut(CopyFrom(header, c + 1), 255) : std::string(" ");
}

void DrawCaptionAlone(Engine& engine) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  const int64_t width = canvas.TextWidth(engine.Figures.FigureCaption);
  const int64_t bottom = static_cast<int64_t>(engine.Document.PenY) +
                         std::max<int>(canvas.TextHeight(engine.Figures.FigureCaption), 2 * engine.Document.LineUnit);
  EnsureStripSize(engine, width, bottom);
  canvas.font.color = engine.Painting.ForeColor;
  canvas.TextOut(0, engine.Document.PenY, engine.Figures.FigureCaption);
  canvas.font.color = engine.Painting.PlainTextColor;
  engine.Document.PenY = I32(static_cast<int64_t>(engine.Document.PenY) + 2 * engine.Document.LineUnit);
  WidenContent(engine, width, std::max<int64_t>(bottom, engine.Document.PenY), reason::kFigureBeyond32Bits);
}

void DrawBitmapFigure(Engine& engine, const std::string& body, int b) {
  int nameStart = b + 2;  // blanks after the key are skipped, as after every other key
  while (CharAt(body, nameStart) == ' ') ++nameStart;
  const std::string path = Copy(body, nameStart, kBitmapNameLength);
  gfx::Canvas& canvas = engine.Painting.Canvas();
  // The header first: a picture too wide for any drawing is refused before its pixels are read, which
  // the strip's canvas then decodes straight onto the strip.
  gfx::BmpFile picture;
  std::string error;
  if (!picture.Open(path, error)) Abandon(reason::kFigurePictureUnreadable, {error});
  if (picture.Width() > kWidestDrawingWidth)
    Abandon(reason::kFigurePictureTooWide, {std::to_string(picture.Width()), std::to_string(kWidestDrawingWidth)});
  const int64_t captionTop = static_cast<int64_t>(engine.Document.PenY) + picture.Height() + engine.Document.LineUnit;
  const int64_t captionWidth = canvas.TextWidth(engine.Figures.FigureCaption);
  const int64_t bottom = captionTop + 3 * engine.Document.LineUnit;
  const int64_t width =
      std::max<int64_t>(engine.Figures.FigureLeftFlag == 0 ? engine.Document.DocWidth : picture.Width(), captionWidth);
  EnsureStripSize(engine, std::max<int64_t>(width, picture.Width()), bottom);
  if (!canvas.DrawPicture(0, engine.Document.PenY, picture, error)) Abandon(reason::kFigurePictureUnreadable, {error});
  canvas.font.color = engine.Painting.PlainTextColor;
  canvas.TextOut(0, I32(captionTop), engine.Figures.FigureCaption);
  engine.Document.PenY = I32(bottom);
  WidenContent(engine, width, engine.Document.PenY, reason::kFigureBeyond32Bits);
}

void DrawDiagramFigure(Engine& engine, const std::string& body, int m) {
  int32_t kind = 0;
  ReadLeadingInteger(Copy(body, m + 5, 2), kind);
  engine.Figures.FigureMinX = I32(static_cast<int64_t>(engine.Figures.FigureMaxX) - engine.Figures.FigureMinX);
  // Diagrams are centred on the drawing width whatever the header asks, so they claim that width, and
  // more when their caption reaches further.
  const int64_t width = std::max<int64_t>(engine.Document.DocWidth, DiagramCaptionRight(engine, kind));
  EnsureStripSize(engine, std::max<int64_t>(width, kWidestDiagramReach),
                  static_cast<int64_t>(engine.Document.PenY) + kTallestDiagram);
  DrawBuiltinDiagram(engine, kind, engine.Figures.FigureMinX, engine.Figures.FigureHeight);
  engine.Document.PenY = I32(static_cast<int64_t>(engine.Document.PenY) + engine.Figures.FigureHeight);
  WidenContent(engine, width, engine.Document.PenY, reason::kFigureBeyond32Bits);
}

// Label offset of a point by the modifier written between its name and its bracket.
void SetLabelOffset(Engine& engine, FigurePoint& point, const std::string& modifier) {
  const double centred = Trunc(-static_cast<long double>(engine.Document.CharUnit) / 2);
  const double left = -3 - Trunc(3.0L * engine.Document.CharUnit / 2);
  const double middle = -Trunc(static_cast<long double>(engine.Document.LineUnit) / 2);
  const double above = -3 - Trunc(3.0L * engine.Document.LineUnit / 2);
  struct Place {
    const char* modifier;
    double dx, dy;
  };
  const Place places[] = {{"", 3, 3},        {"*-", centred, 2}, {"*+", centred, above}, {"+*", 3, middle},
                          {"-*", left, middle}, {"+-", 3, 0},     {"--", left, 0},        {"++", 3, above},
                          {"-+", left, above}};
  point.LabelDX = 0;
  point.LabelDY = 0;
  for (const Place& place : places) {
    if (modifier == place.modifier) {
      point.LabelDX = place.dx;
      point.LabelDY = place.dy;
      return;
    }
  }
}

bool IsIndexCharacter(char c) { return c == '"' || c == '\'' || c == '_' || (c >= '0' && c <= '9'); }

void SetNameAndLabel(Engine& engine, FigurePoint& point, const std::string& nameText) {
  const int nameLength = Length(nameText) >= 2 && IsIndexCharacter(CharAt(nameText, 2)) ? 2 : 1;
  point.Name = Copy(nameText, 1, nameLength);
  SetLabelOffset(engine, point, Length(nameText) == 1 ? std::string() : CopyFrom(nameText, nameLength + 1));
}

// Reads the point entry at the front of Text (its name, "(" or "[", "x,y" and the closing bracket) and
// cuts it off.
void ReadPoint(Engine& engine, std::string& text) {
  FigureState& fig = engine.Figures;
  char open = 0;
  const int o = FirstOfMarks(text, "([", open);
  Require(fig.PointCount < kMaxFigurePoints, reason::kTooManyFigurePoints);
  FigurePoint& point = fig.PointTable[++fig.PointCount];
  point.Bracket = open;
  SetNameAndLabel(engine, point, Cut(Copy(text, 1, o - 1), 4));
  Delete(text, 1, o);
  // "x,y" up to the closing bracket; a missing comma leaves y at 0.
  const std::string numbers = CutBefore(text, open == '(' ? ")" : "]");
  const int comma = Pos(",", numbers);
  const double x = DecimalOrZero(comma == 0 ? numbers : Copy(numbers, 1, comma - 1));
  const double y = comma == 0 ? 0 : DecimalOrZero(CopyFrom(numbers, comma + 1));
  point.X = x * fig.FigureScale;
  point.Y = y * fig.FigureScale;
  fig.FigureMinY = std::min<int32_t>(fig.FigureMinY, I32(static_cast<int64_t>(Trunc(point.Y)) - 1));
  fig.FigureMaxY = std::max<int32_t>(fig.FigureMaxY, I32(static_cast<int64_t>(Trunc(point.Y)) + 1));
  fig.FigureMinX = std::min<int32_t>(fig.FigureMinX, I32(static_cast<int64_t>(Trunc(point.X)) - 1));
  fig.FigureMaxX = std::max<int32_t>(fig.FigureMaxX, I32(static_cast<int64_t>(Trunc(point.X)) + 1));
}

// Reads the "P:" line after Line and its continuation lines into PointTable (y upward) and sets the
// figure's box to theirs; Line moves to the last of them.
void ReadPoints(Engine& engine, uint16_t& line) {
  FigureState& fig = engine.Figures;
  fig.PointCount = 0;
  ++line;
  fig.FigureHeight = 0;
  fig.FigureMinX = kPointBoxStart;
  fig.FigureMaxX = -kPointBoxStart;
  fig.FigureMinY = kPointBoxStart;
  fig.FigureMaxY = -kPointBoxStart;
  std::string text = WithoutBlanks(DocumentLine(engine, line));
  Delete(text, 1, Pos("P:", text) + 1);
  while (true) {
    const std::string& next = DocumentLine(engine, line + 1);
    const int mark = Pos(notation::kContinuationMark, next);
    if (!(mark == 1 || mark == 2) || !Contains(next, "P:")) break;
    const std::string more = WithoutBlanks(next);
    text += CopyFrom(more, Pos("P:", more) + 2);
    ++line;
  }
  char open = 0;
  while (FirstOfMarks(text, "([", open) != 0) ReadPoint(engine, text);
  // A figure without points has an empty box at the frame's origin.
  if (fig.PointCount == 0) fig.FigureMinX = fig.FigureMaxX = fig.FigureMinY = fig.FigureMaxY = 0;
  fig.SegmentCount = 0;
  fig.AngleCount = 0;
  fig.PolylineCount = 0;
  fig.TextCount = 0;
}

// The names of one segment or angle entry, separated by ",": each looked up in PointTable. False when
// a name matches no point (the entry is then left out) or when there are fewer names than wanted.
bool LookUpNames(Engine& engine, const std::string& names, int wanted, double coordinates[]) {
  std::string rest = names;
  for (int i = 0; i < wanted; ++i) {
    const int comma = Pos(",", rest);
    const std::string name = i + 1 < wanted ? Copy(rest, 1, comma - 1) : rest;
    if ((i + 1 < wanted && comma == 0) || !FindFigurePoint(engine, name, coordinates[2 * i], coordinates[2 * i + 1]))
      return false;
    Delete(rest, 1, comma);
  }
  return true;
}

// One segment or angle entry: style, "<" or "[", names, ">" or "]". False when no entry is left.
struct ItemEntry {
  std::string style;
  char start = '[', end = ']';
  std::string names;
};

// Cuts the entry at the front of Text off into Entry; Entries counts the entries of the line.
bool CutItemEntry(std::string& text, ItemEntry& entry, int& entries) {
  const int o = FirstOfMarks(text, "[<", entry.start);
  if (o == 0) return false;
  CountFigureLineEntry(entries);
  entry.style = Copy(text, 1, o - 1);
  Delete(text, 1, o);
  const int e = FirstOfMarks(text, "]>", entry.end);
  if (e == 0) {  // an entry that is not closed is not drawn, and ends the line
    text.clear();
    return false;
  }
  entry.names = Copy(text, 1, e - 1);
  Delete(text, 1, e);
  return true;
}

// The entries of a segment or angle line: what follows its Key, without blanks.
std::string ItemLineEntries(const std::string& line, const char* key) {
  std::string text = line;
  Delete(text, 1, Pos(key, text) + Length(key) - 1);
  return WithoutBlanks(text);
}

void SetPoints(FigureSegment& s, const double c[]) { s.X1 = c[0], s.Y1 = c[1], s.X2 = c[2], s.Y2 = c[3]; }

void SetPoints(FigureAngle& a, const double c[]) {
  a.X1 = c[0], a.Y1 = c[1], a.X2 = c[2], a.Y2 = c[3], a.X3 = c[4], a.Y3 = c[5];
}

// Reads the entries of a segment or angle line (each names Points points) into Table after its Count
// entries; a line with more entries than the table holds abandons the render with TooMany.
template <int Points, typename Item, std::size_t N>
void ReadItemEntries(Engine& engine, const std::string& line, const char* key, Item (&table)[N], uint16_t& count,
                     const AbandonReason& tooMany) {
  std::string text = ItemLineEntries(line, key);
  ItemEntry entry;
  int entries = 0;
  while (CutItemEntry(text, entry, entries)) {
    double c[2 * Points];
    if (!LookUpNames(engine, entry.names, Points, c)) continue;
    Require(count + 1 < static_cast<int>(N), tooMany);
    Item& item = table[++count];
    item.Style = entry.style;
    item.StartMark = entry.start;
    item.EndMark = entry.end;
    SetPoints(item, c);
  }
}

void ReadSegments(Engine& engine, const std::string& line) {
  ReadItemEntries<2>(engine, line, "L:", engine.Figures.SegmentTable, engine.Figures.SegmentCount,
                     reason::kTooManyFigureSegments);
}

void ReadAngles(Engine& engine, const std::string& line) {
  ReadItemEntries<3>(engine, line, "A:", engine.Figures.AngleTable, engine.Figures.AngleCount,
                     reason::kTooManyFigureAngles);
}

// The text of a "T:" line after its key, blanks kept.
std::string TextEntries(const std::string& line) {
  std::string text = line;
  Delete(text, 1, Pos("T:", text) + 1);
  return text;
}

// Cuts the text entry at the front of Text off into Entry: text "(" x "," y [ "/" n ] ")", the
// numbers ending at its ")", the position in pixels with y upward. False when no entry is left.
bool CutTextEntry(Engine& engine, std::string& text, FigureText& entry) {
  const int o = Pos("(", text);
  if (o == 0) return false;
  entry.Text = Copy(text, 1, o - 1);
  Delete(text, 1, o);
  const std::string numbers = CutBefore(text, ")");
  const int comma = Pos(",", numbers);
  const std::string xText = comma == 0 ? numbers : Copy(numbers, 1, comma - 1);
  const std::string rest = comma == 0 ? std::string() : CopyFrom(numbers, comma + 1);
  const int slash = Pos("/", rest);
  entry.X = DecimalOrZero(xText) * engine.Figures.FigureScale;
  entry.Y = DecimalOrZero(slash == 0 ? rest : Copy(rest, 1, slash - 1)) * engine.Figures.FigureScale;
  entry.N = 0;
  if (slash != 0) ReadInteger(CopyFrom(rest, slash + 1), entry.N);
  return true;
}

void ReadTexts(Engine& engine, const std::string& line) {
  std::string text = TextEntries(line);
  while (Contains(text, "(")) {
    Require(engine.Figures.TextCount < kMaxFigureTexts, reason::kTooManyFigureTexts);
    CutTextEntry(engine, text, engine.Figures.TextTable[++engine.Figures.TextCount]);
  }
}

// The box takes in the cell of every text of the line, measured in the font the texts are drawn in;
// a text's position is the top-left corner of its cell.
void TakeTextsIntoFigureBox(Engine& engine, const std::string& line) {
  gfx::Canvas& canvas = engine.Painting.Canvas();
  const gfx::Font font = canvas.font;
  UseFigureTextFont(engine, canvas);
  std::string text = TextEntries(line);
  FigureText entry;
  for (int texts = 0; CutTextEntry(engine, text, entry);) {
    CountFigureLineEntry(texts);
    TakeIntoFigureBox(
        engine, {entry.X, entry.Y - canvas.TextHeight(entry.Text), entry.X + canvas.TextWidth(entry.Text), entry.Y});
  }
  canvas.font = font;
}

bool HasCaption(Engine& engine) { return engine.Figures.FigureCaption != " "; }

// Where the block after a geometry figure starts: three line units below the figure, or a text line's
// room below the top of its caption when the caption reaches further.
int64_t GeometryFigureBottom(Engine& engine) {
  const int64_t bottom =
      static_cast<int64_t>(engine.Document.PenY) + engine.Figures.FigureHeight + 3 * engine.Document.LineUnit;
  if (!HasCaption(engine)) return bottom;
  const int64_t captionRoom = std::max<int64_t>(2 * engine.Document.LineUnit,
                                                engine.Painting.Canvas().TextHeight(engine.Figures.FigureCaption));
  return std::max<int64_t>(bottom, GeometryCaptionY(engine, engine.Document.PenY) + captionRoom);
}

int64_t GeometryCaptionRight(Engine& engine) {
  return HasCaption(engine) ? GeometryCaptionX(engine, 0) +
                                  static_cast<int64_t>(engine.Painting.Canvas().TextWidth(engine.Figures.FigureCaption))
                            : 0;
}

// The extent a geometry figure claims: its height below PenY with the caption, and its width.
void ClaimGeometryExtent(Engine& engine, int64_t& width, int64_t& height) {
  height =
      std::max<int64_t>(engine.Document.ContentHeight, GeometryFigureBottom(engine)) + 2 * engine.Document.LineUnit;
  // The drawing's width, or more when the box reaches further, with room for a label right of it.
  const int64_t boxRight =
      static_cast<int64_t>(FigureFrameX(engine, 0)) + engine.Figures.FigureMaxX + 2 * engine.Document.CharUnit;
  width = engine.Figures.FigureLeftFlag == 1 ? static_cast<int64_t>(engine.Figures.FigureMaxX) -
                                                   engine.Figures.FigureMinX + 4 * engine.Document.CharUnit
                                             : std::max<int64_t>(engine.Document.DocWidth, boxRight);
  width = std::max<int64_t>({width, engine.Document.ContentWidth, GeometryCaptionRight(engine)});
}

// The lines of a geometry figure after its points, each known by its key.
enum class ItemLine { None, Segments, Angles, Circles, Polylines, Texts };

ItemLine ItemLineKind(const std::string& line) {
  if (Contains(line, "L:") && !Contains(line, "PL:")) return ItemLine::Segments;
  if (Contains(line, "A:")) return ItemLine::Angles;
  if (Contains(line, "C:")) return ItemLine::Circles;
  if (Contains(line, "PL:")) return ItemLine::Polylines;
  if (Contains(line, "T:")) return ItemLine::Texts;
  return ItemLine::None;
}

// Reads and draws the item lines after Line, up to the first line without a key; Line moves to the last.
void ReadGeometryItems(Engine& engine, uint16_t& line) {
  for (; line < engine.Document.DocLineCount; ++line) {
    const std::string& next = DocumentLine(engine, line + 1);
    switch (ItemLineKind(next)) {
      case ItemLine::Segments:
        ReadSegments(engine, next);
        break;
      case ItemLine::Angles:
        ReadAngles(engine, next);
        break;
      case ItemLine::Circles:
        ReadCircleCommands(engine, next);
        break;
      case ItemLine::Polylines:
        ReadPolylineLine(engine, next);
        break;
      case ItemLine::Texts:
        ReadTexts(engine, next);
        break;
      case ItemLine::None: return;
    }
  }
}

// The figure's box, so far that of its points, takes in the texts, circles, ellipses and arcs of the
// item lines after Line, so that the figure is placed, sized and captioned below all of them.
void TakeItemsIntoFigureBox(Engine& engine, uint16_t line) {
  for (; line < engine.Document.DocLineCount; ++line) {
    const std::string& next = DocumentLine(engine, line + 1);
    const ItemLine kind = ItemLineKind(next);
    if (kind == ItemLine::None) return;
    if (kind == ItemLine::Circles) TakeCircleCommandsIntoFigureBox(engine, next);
    if (kind == ItemLine::Polylines) TakePolylineLineIntoFigureBox(engine, next);
    if (kind == ItemLine::Texts) TakeTextsIntoFigureBox(engine, next);
  }
}

// The figure's height from its box, and its points turned so that y points down.
void TurnFigurePoints(Engine& engine) {
  FigureState& fig = engine.Figures;
  fig.FigureHeight = I32(static_cast<int64_t>(fig.FigureMaxY) - fig.FigureMinY + 3 * engine.Document.LineUnit);
  for (int i = 1; i <= fig.PointCount; ++i) fig.PointTable[i].Y = fig.FigureHeight - fig.PointTable[i].Y;
}

void DrawGeometryFigure(Engine& engine, uint16_t& line) {
  ReadPoints(engine, line);
  TakeItemsIntoFigureBox(engine, line);
  TurnFigurePoints(engine);
  int64_t width = 0, height = 0;
  ClaimGeometryExtent(engine, width, height);
  EnsureStripSize(engine, width, height);
  ReadGeometryItems(engine, line);
  for (int i = 1; i <= engine.Figures.TextCount; ++i)
    engine.Figures.TextTable[i].Y = engine.Figures.FigureHeight - engine.Figures.TextTable[i].Y;
  PaintFigureOverlay(engine, 0, engine.Document.PenY);
  engine.Document.PenY = I32(GeometryFigureBottom(engine));  // measured with the font the caption was drawn in
  engine.Document.ContentWidth = I32(std::max(width, GeometryCaptionRight(engine)));
  engine.Document.ContentHeight =
      I32(std::max<int64_t>(engine.Document.ContentHeight, engine.Document.PenY) + 2 * engine.Document.LineUnit);
}

}  // namespace

int FigureHeaderPos(const std::string& line) { return PosOfEither(notation::kFigureHeaders, line); }

void StartFigureWalk(Engine& engine) { StartPlotWalk(engine); }

bool ReadFigureBlock(Engine& engine, uint16_t& line) {
  UseTextFont(engine, engine.Painting.Canvas());
  ReadHeader(engine, DocumentLine(engine, line));
  StartPlotFigure(engine);
  const std::string& body = DocumentLine(engine, line + 1);
  if (!Contains(body, notation::kContinuationMark)) {
    DrawCaptionAlone(engine);
    return false;
  }
  if (const int b = Pos("B:", body)) {
    ++line;
    DrawBitmapFigure(engine, body, b);
    return false;
  }
  if (const int m = Pos("M:", body)) {
    ++line;
    DrawDiagramFigure(engine, body, m);
    return false;
  }
  const std::string text = WithoutBlanks(body);
  if (Contains(text, notation::kPlotMark) && ReadPlotLines(engine, line)) return false;
  if (Contains(text, "P:")) {
    DrawGeometryFigure(engine, line);
    return false;
  }
  return true;
}

}  // namespace orbalin
