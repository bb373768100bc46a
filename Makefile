# Thin wrapper over CMake and CTest; see README.md.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all configure run test clean

all: configure
	cmake --build $(BUILD)

configure:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $(REQUIRED_FLAGS)

run: configure
	cmake --build $(BUILD) --target vantrel
	./$(BUILD)/vantrel

# The tests cannot run without GoogleTest, so here its absence stops the configuration.
test: REQUIRED_FLAGS = -DCMAKE_REQUIRE_FIND_PACKAGE_GTest=ON
test: all
	ctest --test-dir $(BUILD) --output-on-failure

clean:
	rm -rf $(BUILD)
