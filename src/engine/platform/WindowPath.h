#pragma once
// How a window's frames reach the screen.
//
//   gl       SDL's accelerated renderer (OpenGL on Linux): the frame is kept in a render-target
//            texture, the changed boxes are drawn into it, and it is copied to the screen.
//   surface  SDL's software renderer drawing straight into the window's own surface, which keeps
//            its pixels between frames: only the changed boxes are drawn and handed to the
//            display. No vertical sync; frames are paced by a sleep.
//
// On a GPU the copy of a kept texture is nearly free; on a software rasteriser (Mesa's llvmpipe
// with no GPU) that full-screen copy alone costs several times a plain clear-and-present, while
// the surface hands over only what changed. `auto` picks by what the machine has. Pure, so the
// rules can be checked without a display.
#include <optional>
#include <string_view>

namespace engine {

enum class WindowPath { Gl, Surface };
enum class WindowPathChoice { Auto, Gl, Surface };

// "auto", "gl" or "surface"; nullopt for anything else.
std::optional<WindowPathChoice> ParseWindowPathChoice(std::string_view text);
const char* WindowPathName(WindowPath path);

// Whether a GL_RENDERER string names a rasteriser that runs on the CPU (llvmpipe, softpipe,
// swrast, Microsoft's and Apple's software renderers...).
bool IsSoftwareRasteriser(std::string_view glRenderer);

// Whether the accelerated renderer has to be made before the path is known: always for `gl`,
// for `auto` unless the system is known to have no GPU device at all.
bool NeedsAcceleratedRenderer(WindowPathChoice choice, std::optional<bool> gpuDevices);

// The path to draw on. `gpuDevices`: whether the system has GPU device nodes (unset: cannot
// tell). `glRenderer`: the GL_RENDERER of the accelerated renderer made, empty when it is not
// an OpenGL one; unset when none could be made (or none was made). `gl` falls back to the
// surface only when no accelerated renderer exists.
WindowPath ChooseWindowPath(WindowPathChoice choice, std::optional<bool> gpuDevices,
                            const std::optional<std::string_view>& glRenderer);

// Linux: whether /dev has a DRM device or NVIDIA's; unset elsewhere (nothing to look at).
std::optional<bool> SystemHasGpuDevices();

}  // namespace engine
