// Which way a window's frames go: the GPU renderer's kept texture, or the window's own surface.
#include <gtest/gtest.h>

#include "engine/platform/WindowPath.h"

namespace {

using engine::WindowPath;
using engine::WindowPathChoice;

// The names are matched by what marks a software renderer, not by loose hints. The AMD driver's
// name also contains "LLVM 15.0.6", just as llvmpipe's does, yet it stands for a real GPU, so a
// search for LLVM would sort it wrongly.
TEST(WindowPath, SoftwareRasterisersAreKnownByTheirGlRendererName) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"GDI Generic", true},
        {"Apple Software Renderer", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::IsSoftwareRasteriser(c.name), c.software) << c.name;
}

TEST(WindowPath, AutoTakesTheSurfaceExactlyWhenTheGpuRendererWouldBeSoftware) {
    const std::optional<std::string_view> none;
    const struct {
        const char* what;
        WindowPathChoice choice;
        // Unset means that the platform cannot tell whether there is a GPU device. Auto then has
        // to make the renderer and judge by its name, while a plain false settles on the surface
        // without making one.
        std::optional<bool> gpu;
        bool probes;                                // whether the GPU renderer is made to decide
        std::optional<std::string_view> glRenderer;  // what that renderer said (unset: none made)
        WindowPath path;
    } cases[] = {
        {"auto, no GPU device: not even made", WindowPathChoice::Auto, false, false, none, WindowPath::Surface},
        {"auto, GPU devices, llvmpipe", WindowPathChoice::Auto, true, true, "llvmpipe (LLVM 15.0.6, 256 bits)",
         WindowPath::Surface},
        {"auto, GPU devices, a real GPU", WindowPathChoice::Auto, true, true, "Mesa Intel(R) UHD Graphics 620",
         WindowPath::Gl},
        {"auto, cannot tell, a real GPU", WindowPathChoice::Auto, std::nullopt, true, "NVIDIA GeForce RTX 3060",
         WindowPath::Gl},
        {"auto, cannot tell, software", WindowPathChoice::Auto, std::nullopt, true, "softpipe", WindowPath::Surface},
        {"auto, an accelerated renderer that is not OpenGL", WindowPathChoice::Auto, std::nullopt, true, "",
         WindowPath::Gl},
        {"auto, no accelerated renderer could be made", WindowPathChoice::Auto, true, true, none, WindowPath::Surface},
        {"gl asked for, even on llvmpipe", WindowPathChoice::Gl, std::nullopt, true, "llvmpipe", WindowPath::Gl},
        {"gl asked for without a GPU device", WindowPathChoice::Gl, false, true, "llvmpipe", WindowPath::Gl},
        {"gl asked for, none could be made", WindowPathChoice::Gl, std::nullopt, true, none, WindowPath::Surface},
        {"surface asked for on a real GPU", WindowPathChoice::Surface, std::nullopt, false, none, WindowPath::Surface},
    };
    // Both functions are checked against the same row because they work as a pair: the first says
    // whether a renderer has to be made, the second takes what came of it. Asking for gl overrides
    // both a missing device and a software renderer, but falls back to the surface when no
    // renderer could be made.
    for (const auto& c : cases) {
        EXPECT_EQ(engine::NeedsAcceleratedRenderer(c.choice, c.gpu), c.probes) << c.what;
        EXPECT_EQ(engine::ChooseWindowPath(c.choice, c.gpu, c.glRenderer), c.path) << c.what;
    }
}

TEST(WindowPath, TheCommandLineNamesEachChoice) {
    EXPECT_EQ(engine::ParseWindowPathChoice("auto"), WindowPathChoice::Auto);
    EXPECT_EQ(engine::ParseWindowPathChoice("gl"), WindowPathChoice::Gl);
    EXPECT_EQ(engine::ParseWindowPathChoice("surface"), WindowPathChoice::Surface);
    // The match is exact: capitals, longer names and a trailing space are refused, and a refused
    // word comes back as an empty optional, not as a default choice.
    for (const char* bad : {"", "GL", "opengl", "software", "surface "})
        EXPECT_FALSE(engine::ParseWindowPathChoice(bad)) << bad;
}

}  // namespace
