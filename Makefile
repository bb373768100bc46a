# Thin wrapper over CMake and CTest; see README.md. PRESET names a configure preset of
# CMakePresets.json, BUILD the folder it configures.
PRESET ?= default
BUILD ?= build
CMAKE_FLAGS ?=

WINDOWS_BUILD ?= build-windows

.PHONY: all configure run test format package clean windows windows-test

all: configure
	cmake --build $(BUILD)

configure:
	cmake --preset $(PRESET) -B $(BUILD) $(CMAKE_FLAGS) $(REQUIRED_FLAGS)

run: configure
	cmake --build $(BUILD) --target vantrel
	./$(BUILD)/vantrel

# The tests cannot run without GoogleTest, so here its absence stops the configuration.
test: REQUIRED_FLAGS = -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON
test: all
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

# The Debian package is built the way Debian builds its own: optimised (the package preset),
# with the hardening flags of dpkg-buildflags, under umask 022 (the package's folders take their
# modes from the staging tree).
PACKAGE_BUILD ?= build-package
package:
	umask 022 && eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	cmake --preset package -B $(PACKAGE_BUILD) \
	    -DCMAKE_CXX_FLAGS="$$CPPFLAGS $$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$$LDFLAGS" $(CMAKE_FLAGS)
	umask 022 && cmake --build $(PACKAGE_BUILD) --target package

# Lays out every C++ source as .clang-format says (Debian's clang-format, 14); CI checks it.
format:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

# Every configure preset's folder, as CMakePresets.json names it, and the folders named here.
PRESET_BUILDS = $(shell sed -n 's|.*"binaryDir": *"$${sourceDir}/\([^"]*\)".*|\1|p' CMakePresets.json)
clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD) $(PRESET_BUILDS)

# vantrel.exe for 64-bit Windows, cross-compiled with mingw-w64; its tests run under wine.
windows:
	cmake --preset windows -B $(WINDOWS_BUILD) $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD)

windows-test: windows
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure
