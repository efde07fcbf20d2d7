/*
 * Holds the one silent sound object, whose Play answers -1.
 */
#include "common/NullSound.h"

CNullSound g_NullSound;
