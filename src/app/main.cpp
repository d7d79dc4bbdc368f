/*
 * Sets the allocation threshold first, then runs the application's Main.
 */
#include "app/App.h"
#include "app/ProcessMemory.h"

int main(int argc, char** argv) {
    sudsy::app::ReturnLargeBlocksToTheSystem();
    return sudsy::app::Main(argc, argv);
}
