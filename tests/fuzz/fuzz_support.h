// What the fuzz targets share: the scratch folder a run reads its files from
// and writes its outputs into, and the input split into named files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

// The process's scratch folder, made at the first call and removed at exit;
// it is the current folder from then on.
const std::string& Scratch();
// `name` in the scratch folder.
std::string ScratchFile(const std::string& name);
// Writes `bytes` as `name` in the scratch folder.
void WriteScratch(const std::string& name, std::string_view bytes);
// The bytes of `name` in the scratch folder ("" when it cannot be read).
std::string ReadScratch(const std::string& name);
// Removes every file of the scratch folder (the next input starts clean).
void ClearScratch();

// The input as text, and split into files: a line "#=== name" starts the
// file `name` (what comes before the first such line is `first`). Names are
// reduced to letters, digits, '.' and '_' so that a file stays in the folder.
std::vector<std::pair<std::string, std::string>> SplitFiles(std::string_view input, const std::string& first);
// The input's lines (CR LF or LF).
std::vector<std::string> Lines(std::string_view input);

}  // namespace fuzz
