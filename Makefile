# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README. Both install what they need first.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build build-sanitize configure deps package

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build build -j $(JOBS)

# The codec, engine and command line again under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), with the readers' fuzz targets.
build-sanitize: deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DBILDORAX_GUI=OFF -DBILDORAX_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)

# Only the two programs: running needs none of the tests.
run: configure
	cmake --build build -j $(JOBS) --target bildorax bildorax-batch
	scripts/run-desktop build

test: build build-sanitize
	ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure
	ctest --test-dir build -j $(JOBS) --output-on-failure

# The Debian packages, built by dpkg-buildpackage from a clean clone of HEAD, in build/: install
# them with `apt install ./build/bildorax_*.deb ./build/bildorax-batch_*.deb`.
package: deps
	JOBS=$(JOBS) scripts/build-packages build
