#include "app/App.h"

int main(int argc, char** argv) { return sudsy::app::Main(argc, argv); }
