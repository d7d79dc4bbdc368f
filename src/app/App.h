#pragma once
// The executable's entry: reads the command line, wires the backends and runs the frame loop.
namespace sudsy::app {

int Main(int argc, char** argv);

}  // namespace sudsy::app
