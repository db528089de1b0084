// The commands that render a document: `render` writes the drawing as a PNG file, `items` lists the
// display list of every formula run.
#include <iostream>
#include <memory>
#include <sstream>

#include "base/cp1251.h"
#include "engine/engine.h"
#include "platform/graphics/png_writer.h"
#include "tools/orbalin/commands.h"

namespace orbalin::cli {

namespace {

// Renders the document named in Options, keeping the run records when asked; null (with the message
// printed) when it cannot be read or the render was abandoned. The render is released with the scope.
std::unique_ptr<RenderScope> RenderOptionsDocument(Engine& engine, const Options& options, bool keepRunRecords) {
  std::string text, error;
  if (!ReadDocument(options, text, error)) {
    std::cerr << "orbalin: " << error << "\n";
    return nullptr;
  }
  RenderRequest request;
  request.Width = options.width;
  request.BackgroundColor = options.background;
  request.TextColor = options.color;
  request.PlainTextColor = options.color;
  request.KeepRunRecords = keepRunRecords;
  auto render = std::make_unique<RenderScope>(engine, text, request);
  if (render->Outcome().Abandoned) {
    std::cerr << "orbalin: render abandoned: " << render->Outcome().Abandoned->Reason << "\n";
    return nullptr;
  }
  return render;
}

// The output file: -o ("-" standard output), else the document's name with ".png" in place of its
// extension.
std::string OutputPath(const Options& options) {
  if (!options.output.empty()) return options.output;
  if (options.document == kStandardStream) return "";
  const std::string& doc = options.document;
  const std::size_t slash = doc.find_last_of('/');
  const std::size_t dot = doc.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? doc.substr(0, dot) : doc) + ".png";
}

std::string Quoted(const std::string& text) { return "\"" + ToDisplayText(text) + "\""; }

void PrintRun(std::ostream& out, const RunRecord& run) {
  out << "run " << run.Run << " (line " << run.Line << "): width " << run.Width << ", height " << run.Height
      << ", line top " << run.LineTop << ", x " << run.X << ", top " << run.Top << ", drawn owner " << run.Owner
      << ", " << run.Items.size() << " items\n";
  if (run.Items.empty()) return;
  out << "  index owner text X Y width height reduced font style breakable\n";
  for (std::size_t i = 0; i < run.Items.size(); ++i) {
    const LayoutItem& item = run.Items[i];
    out << "  " << i + 1 << " " << item.Owner << " " << Quoted(item.Text) << " " << item.X << " " << item.Y << " "
        << item.Width << " " << item.Height << " " << ReducedText(item.Reduced) << " " << Quoted(FontTagText(item.FontTag))
        << " " << Quoted(StyleTagText(item.StyleTag)) << " " << BreakableText(item.Breakable) << "\n";
  }
}

}  // namespace

int RenderCommand(Engine& engine, const Options& options) {
  const std::string path = OutputPath(options);
  if (path.empty()) {
    std::cerr << "orbalin render: a document from standard input needs -o OUT.png (or -o - for standard output)\n";
    return kExitUsage;
  }
  const bool toStandardOutput = path == kStandardStream || IsStandardOutput(path);
  const bool fromStandardInput = options.document == kStandardStream;
  if (!toStandardOutput && (fromStandardInput ? IsStandardInput(path) : SameFile(path, options.document))) {
    std::cerr << "orbalin render: the picture would overwrite the document "
              << (fromStandardInput ? "on standard input" : PrintableName(options.document))
              << "; name another file with -o\n";
    return kExitUsage;
  }
  const std::unique_ptr<RenderScope> render = RenderOptionsDocument(engine, options, false);
  if (render == nullptr) return kExitFailure;
  const RenderOutcome& outcome = render->Outcome();
  // The size goes where the picture does not, and before a file is written: when the size cannot be
  // printed the file is not written, so that after status 1 the file is always as it was.
  const std::string size = std::to_string(outcome.ContentWidth) + "x" + std::to_string(outcome.ContentHeight) + "\n";
  std::string error;
  if (!toStandardOutput && !WriteStandardOutput(size, error)) {
    std::cerr << "orbalin: " << error << "; the picture is not written\n";
    return kExitFailure;
  }
  const bool written =
      toStandardOutput ? gfx::WritePng(*outcome.Drawing, outcome.ContentWidth, outcome.ContentHeight, stdout, error)
                       : gfx::WritePng(*outcome.Drawing, outcome.ContentWidth, outcome.ContentHeight, path, error);
  if (!written) {
    std::cerr << "orbalin: " << (toStandardOutput ? "cannot write standard output: " : "") << error << "\n";
    return kExitFailure;
  }
  if (toStandardOutput) std::cerr << size;
  return kExitOk;
}

int ItemsCommand(Engine& engine, const Options& options) {
  const std::unique_ptr<RenderScope> render = RenderOptionsDocument(engine, options, true);
  if (render == nullptr) return kExitFailure;
  std::ostringstream out;
  for (const RunRecord& run : *render->Outcome().Runs) PrintRun(out, run);
  std::string error;
  if (!WriteStandardOutput(out.str(), error)) {
    std::cerr << "orbalin: " << error << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace orbalin::cli
