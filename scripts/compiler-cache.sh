# Sourced by scripts/build and scripts/fuzz: compiles through ccache when it
# is installed (scripts/setup installs it). The cache lives in ccache's own
# folder of the user (~/.cache/ccache), so it outlasts the build folders and
# the checkout: a fresh clone on a machine that keeps it compiles only what
# changed. Paths below the checkout are hashed relative to it, so clones in
# other folders share the cache. MOLAN_CCACHE=0 builds without it.
# Sets CACHE_FLAGS, the CMake options that turn the cache on.
CACHE_FLAGS=()
if [ "${MOLAN_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$repo}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  CACHE_FLAGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  CACHE_FLAGS=(-UCMAKE_C_COMPILER_LAUNCHER -UCMAKE_CXX_COMPILER_LAUNCHER)
fi
