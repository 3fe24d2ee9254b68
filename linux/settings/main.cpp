/*
 * Hands the process's arguments to run and exits with its status.
 */
#include "linux/settings/application.h"

int main(int argc, char** argv) { return hoana::linux_settings::run(argc, argv); }
