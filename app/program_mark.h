#pragma once
// The bytes that tell this program's executable from any other file: the program carries
// them whole in its image (program_mark.cpp), and launcher-pack packs only an executable
// whose image holds them. They are kept here in two halves so that a program that merely
// looks for them, such as launcher-pack, does not carry them whole itself.
namespace app {

inline constexpr char kProgramMarkHead[] = "launcher-program-identity:";
inline constexpr char kProgramMarkTail[] = "c3f1a7e2-5b84-4d19-9e06-7a2b8d4f13c5";

}  // namespace app
