#include "cli/Commands.h"

int main(int argc, char** argv) {
    return tavimo::cli::run(argc, argv);
}
