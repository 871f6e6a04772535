# Configures and builds the project in TALIX_BUILD_DIR (default build/);
# TALIX_BUILD_TARGETS limits the build to some targets while an area is worked on;
# TALIX_CMAKE_ARGS adds configuration options (scripts/test --sanitize, scripts/fuzz).
# Sourced by the scripts; defines talix_build.

talix_build() {
    local top=$1 dir=${TALIX_BUILD_DIR:-$1/build}
    local gen=()
    command -v ninja >/dev/null && [ ! -f "$dir/Makefile" ] && gen=(-G Ninja)
    # ccache, where a developer has it, shares objects between work trees; CI builds without it.
    command -v ccache >/dev/null && gen+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$top" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=${TALIX_BUILD_TYPE:-RelWithDebInfo} \
        ${TALIX_CMAKE_ARGS:-} >/dev/null &&
        cmake --build "$dir" -j "$(nproc)" ${TALIX_BUILD_TARGETS:+--target $TALIX_BUILD_TARGETS}
}
