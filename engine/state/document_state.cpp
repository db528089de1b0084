/*
 * Resets the document state by assigning a newly built DocumentState over every field.
 */
#include "engine/state/document_state.h"

namespace orbalin {

void DocumentState::Reset() { *this = DocumentState(); }

}  // namespace orbalin
