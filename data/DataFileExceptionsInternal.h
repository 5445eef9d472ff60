/*
 * Declares two concrete exception classes for MuldavreInternal, each supplying only its message.
 */
#pragma once

#include "Exception.h"

namespace MuldavreInternal {

GWAS_EXCEPTION_CLASS(ChrsHeadersException, Gwas::Exception);
GWAS_EXCEPTION_CLASS(NoChromosomesHeaderException, Gwas::Exception);

} // namespace MuldavreInternal
