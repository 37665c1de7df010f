# Writes the source that holds the program's icon images: each PNG file of the sizes named, as
# bytes, in the icon table that TallivexIcons() returns.
# cmake -DICON_FOLDER=res/icons -DICON_SIZES="16;32" -DOUTPUT=Icons.cpp -P EmbedIcons.cmake
set(arrays "")
set(entries "")
string(REPEAT "0x..," 16 line)  # 16 bytes to a line
foreach(size ${ICON_SIZES})
  file(READ ${ICON_FOLDER}/tallivex-${size}.png hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "constexpr BYTE kIcon${size}[] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {IDR_MAINFRAME, kIcon${size}},\n")
endforeach()
set(text "// Made at build time by res/EmbedIcons.cmake from res/icons/: do not edit.
#include \"res/Resource.h\"
#include \"res/Resources.h\"

namespace {
${arrays}
constexpr AFX_ICON_IMAGE kIcons[] = {
${entries}};
}  // namespace

std::span<const AFX_ICON_IMAGE> TallivexIcons() { return kIcons; }
")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
