/*
 * Exports the symbols when BRANNIC_LIBRARY is defined, imports them otherwise.
 */
#pragma once
#include <QtGlobal>

#if defined(BRANNIC_LIBRARY)
#define BRANNIC_EXPORT Q_DECL_EXPORT
#else
#define BRANNIC_EXPORT Q_DECL_IMPORT
#endif
