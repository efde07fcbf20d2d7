/*
 * Holds the one script loader object that answers false to every load.
 */
#include "common/NullScriptUpdate.h"

CNullScriptUpdate g_NullScriptUpdate;
