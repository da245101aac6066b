// Copying one file with its permission bits and last-write time, as a program's copy of an
// installed tool needs them.
#pragma once

#include <filesystem>

#include "platform/SystemCall.hpp"

namespace Vorlinde::Platform {

// Copies the file `from` (a symbolic link is followed to its file) to `to`, keeping its
// permission bits and last-write time. The copy is written under a temporary name beside `to`
// and renamed into place once complete, so `to` is either its old self or the whole copy; a
// symbolic link named `to` is replaced, never written through. Without `overwrite` an existing
// `to` is an input-output error naming it. Raises naming the file on any other failure.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite);

// The step both copies share: the bytes of the open regular file `source` (named `from`) go to a
// temporary file beside `to` with its permission bits and last-write time, flushed to disk, and
// renamed to `to` (replacing it only with `overwrite`). Raises naming the file on any failure;
// `to` is then as it was.
void CopyOpenFile(const UniqueFd& source, const std::filesystem::path& from, const std::filesystem::path& to,
                  bool overwrite);

}  // namespace Vorlinde::Platform
