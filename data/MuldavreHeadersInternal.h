#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Data.h"

// Parsers of the header lines of a Muldavre-like data file. They take the
// tokens of one line; the data file reader adds the line and the file.
namespace MuldavreInternal {

typedef std::vector<std::string>::const_iterator TokenIterator;

// "_TraitNumber n": the whole line, keyword included.
unsigned int parseNumTraits(const std::vector<std::string>& tokens);

// "_Chromosomes N Chr<a> Chr<b> ...": the tokens after the keyword. The
// number of "Chr" tokens counts, N is not looked at; every count starts at 0.
Gwas::ChrsHeaders readChromosomes(TokenIterator first, TokenIterator last);

// A chromosome token "Chr0" to "Chr255".
unsigned char parseChrNo_ChrsHeaders(const std::string& token);

// "_TotalSnps total count...": one count per chromosome header; the total is
// not looked at.
void fillTotalSnps(Gwas::ChrsHeaders& chromosomes, TokenIterator first, TokenIterator last);

// "_MarkerCode P1=a F1=b P2=c": the texts of codes 0, 1 and 2.
boost::shared_ptr<const Gwas::MarkerCodes> parseMarkerCode(TokenIterator first, TokenIterator last);

} // namespace MuldavreInternal
