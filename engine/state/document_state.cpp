#include "engine/state/document_state.h"

namespace orbalin {

DocumentState Document;

void DocumentState::Reset() { *this = DocumentState(); }

}  // namespace orbalin
