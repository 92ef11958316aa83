#pragma once
// The GL entry points: OpenGL 3.3 core on the desktop (the driver library exports them, so no
// loader is needed), OpenGL ES 3.0 over WebGL 2 in the browser. Code using them stays inside the
// subset both share.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// The anisotropic filter's names (an extension in both, in the core of neither header).
#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY
#define GL_MAX_TEXTURE_MAX_ANISOTROPY 0x84FF
#endif
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
