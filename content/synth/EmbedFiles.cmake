# Writes a C++ source holding the given files as byte arrays, so the game finds its theme data
# inside the executable wherever it runs. Called at build time with
#   -DOUT=<source to write> -DFILES=<file|file|...>
string(REPLACE "|" ";" _files "${FILES}")
set(_body "")
set(_table "")
set(_n 0)
foreach(_file ${_files})
  file(READ "${_file}" _hex HEX)
  string(LENGTH "${_hex}" _len)
  math(EXPR _bytes "${_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes_text "${_hex}")
  get_filename_component(_name "${_file}" NAME)
  string(APPEND _body "const unsigned char FileBytes${_n}[] = {${_bytes_text} 0x00};\n")
  string(APPEND _table "    {\"${_name}\", std::string_view(reinterpret_cast<const char*>(FileBytes${_n}), ${_bytes})},\n")
  math(EXPR _n "${_n} + 1")
endforeach()
file(WRITE "${OUT}.tmp"
"// Generated from the theme data files by EmbedFiles.cmake; do not edit.
#include \"content/synth/BuiltInThemes.h\"

namespace content::synth {
namespace {
${_body}
const EmbeddedFile Files[] = {
${_table}};
}  // namespace

std::span<const EmbeddedFile> EmbeddedThemeFiles() { return Files; }

}  // namespace content::synth
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
