#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "engine/platform/Version.h"

int main(int argc, char** argv) {
    CLI::App app{"Kivo Beats: drop sounds onto singing characters and record your beat."};
    app.set_version_flag("--version", std::string("kivobeats ") + std::string(engine::Version()));
    CLI11_PARSE(app, argc, argv);
    std::cout << "kivobeats " << engine::Version() << "\n";
    return 0;
}
