#pragma once

namespace Gwas {

// The lines that end the bodies of a Muldavre-like data file: a body row
// whose first token is one of these ends its body.
inline constexpr const char* traitBodyEnd = "*TraitEnd*";
inline constexpr const char* markerBodyEnd = "*MarkerEnd*";

// The token that closes the header line and every row of a body; it is
// neither a name nor a value.
inline constexpr char bodyLineEnd[] = ";";

} // namespace Gwas
