#pragma once
// Reading a document's bytes with bounds, for every program that takes a document from a file: only
// a regular file or a pipe, never more than a document may have, and never a wait for a writer that
// does not exist.
#include <cstddef>
#include <string>

namespace orbalin {

// The largest document read. The engine abandons a document of more than 100 lines or with a formula
// beyond its 65,535th character, so a document this large is beyond its limits already.
constexpr std::size_t kMaxDocumentBytes = 4 * 1024 * 1024;

// Reads a document's bytes: a regular file or a pipe ("-" standard input, which may also be a
// terminal or a socket) of at most kMaxDocumentBytes. A FIFO that no program writes to is refused at
// once. False with "cannot read DOC: why" in Error, the name's control characters escaped.
bool ReadDocumentBytes(const std::string& document, std::string& bytes, std::string& error);
// The same for a file named Path, whatever its name ("-" too).
bool ReadDocumentFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace orbalin
