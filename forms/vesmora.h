#pragma once
// Form library: the Designer forms (ui_*.h, generated) and the image collection.

#include <QtGlobal>

#if defined(VESMORA_LIBRARY)
#define VESMORA_EXPORT Q_DECL_EXPORT
#else
#define VESMORA_EXPORT Q_DECL_IMPORT
#endif

// True when the image collection is registered (it is, as soon as the library is loaded).
VESMORA_EXPORT bool vesmora_images_loaded();
