/*
 * Hands argc and argv to run, through the lambda passed to catchOutOfMemory.
 */
#include "cli/Commands.h"
#include "cli/OutOfMemory.h"

int main(int argc, char** argv) {
    return tavimo::cli::catchOutOfMemory([&] { return tavimo::cli::run(argc, argv); });
}
