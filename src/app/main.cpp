/*
 * Passes on the arguments without the program name and returns RunApp's result.
 */
#include "app/App.h"

int main(int argc, char** argv) { return ds::RunApp(std::vector<std::string>(argv + 1, argv + argc)); }
