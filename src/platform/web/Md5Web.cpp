// The browser build has no crypto library: its digest is PortableMd5, behind the same Md5 class.
#include "platform/Md5.h"

#include "platform/PortableMd5.h"

std::string Md5::Hex(const std::string& a_bytes)
{
    return PortableMd5::Hex(a_bytes);
}
