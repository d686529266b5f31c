// The program: everything happens in TesmarMain, so that tests can run the
// same start-up with a loop that ends.
#include "ui/startup.h"

int main(int argc, char **argv) { return TesmarMain(argc, argv); }
