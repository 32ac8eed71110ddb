/*
 * Returns the one process-wide TLoginContext, built on the first call.
 */
#include "LoginContext.h"

TLoginContext &LoginContext()
{
    static TLoginContext context;
    return context;
}
