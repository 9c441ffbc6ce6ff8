/*
 * Keeps two process-wide pointers, set by the two setters; messages() prefers the installed
 * service over the default and throws std::logic_error while both are null.
 */
#include "common/MessageService.h"

#include <stdexcept>

namespace common {

namespace {
MessageService* g_default = nullptr;
MessageService* g_installed = nullptr;
} // namespace

MessageService& messages()
{
    if (g_installed)
        return *g_installed;
    if (g_default)
        return *g_default;
    throw std::logic_error("no message service installed");
}

void setMessageService(MessageService* service)
{
    g_installed = service;
}

void setDefaultMessageService(MessageService* service)
{
    g_default = service;
}

} // namespace common
