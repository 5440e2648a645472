/*
 * Program entry: runApplication gets the command line and returns the exit code.
 */
#include "app/shell/Application.h"

int main(int argc, char** argv) {
    return tavimo::runApplication(argc, argv);
}
