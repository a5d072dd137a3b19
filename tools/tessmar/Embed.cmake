# Writes the bytes of IN as a C++ array `NAME` (with its size `NAME`Size)
# in namespace tessmar to OUT: the setup tool carries its registry text
# inside the program.
file(READ ${IN} bytes HEX)
string(LENGTH "${bytes}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${bytes}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n  " body "${body}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include <cstddef>\n\nnamespace tessmar {\n\n"
  "extern const char ${NAME}[] = {\n  ${body}'\\0'};\n"
  "extern const std::size_t ${NAME}Size = ${size};\n\n}  // namespace tessmar\n")
