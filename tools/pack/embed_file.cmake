# Writes OUTPUT, a C++ source defining pack::DefaultIconPng() over the bytes of INPUT.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "// Made from default_icon.png by embed_file.cmake.\n#include \"tools/pack/default_icon.h\"\n\nnamespace pack {\nnamespace {\nconst std::uint8_t kIcon[] = {${bytes}};\n}\n\nstd::span<const std::uint8_t> DefaultIconPng() { return kIcon; }\n\n}  // namespace pack\n")
