# Every third-party library. The engine modules link each one PRIVATE where they wrap it (see
# src/engine/CMakeLists.txt); sudsy_deps gathers them all for the instrumented fuzz build.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)   # asking for a version fails on Debian 12 (broken version file)
find_package(SDL2_ttf REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(fmt REQUIRED)
find_package(box2d REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(GMPXX REQUIRED IMPORTED_TARGET gmpxx gmp)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)     # SHA-256 of the device identifier
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)  # fast content hashes

add_library(sudsy_deps INTERFACE)
target_link_libraries(sudsy_deps INTERFACE
  SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf
  nlohmann_json::nlohmann_json fmt::fmt box2d::box2d SQLite::SQLite3
  PkgConfig::SNDFILE PkgConfig::GMPXX PkgConfig::NETTLE PkgConfig::XXHASH Threads::Threads)
