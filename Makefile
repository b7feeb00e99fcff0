# Marnik: set-up, build and test on Debian 12.
# make test   install missing packages, build, run every test (ctest)
# make fuzz   build the fuzz targets with clang and run each for FUZZ_TIME seconds
# make bench  build the benchmarks (release) and run them
# make run    build and start the editor (FILE=quiz.vkt opens a file)

PACKAGES   := $(shell grep -v '^\s*\#' debian-packages.txt | tr '\n' ' ')
BENCH_PACKAGES := $(shell grep -v '^\s*\#' bench/bench-packages.txt | tr '\n' ' ')
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS       ?= $(shell nproc)
FUZZ_TIME  ?= 30
BUILD      := build

.PHONY: all deps bench-deps install-packages configure build test run fuzz bench clean

all: build

deps:
	@$(MAKE) --no-print-directory install-packages LIST="$(PACKAGES)"

# The benchmarks' own tools (unrtf, the comparison for RTF to HTML).
bench-deps: deps
	@$(MAKE) --no-print-directory install-packages LIST="$(BENCH_PACKAGES)"

install-packages:
	@missing=""; for p in $(LIST); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARNIK_SANITIZE=ON

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARNIK_SANITIZE=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure --no-label-summary -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target marnik marnik_xslt
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (DISPLAY is not set), the editor cannot start"; \
	else \
	  cd $(BUILD)/bin && ASAN_OPTIONS=detect_leaks=0 ./marnik $(if $(FILE),"$(abspath $(FILE))"); \
	fi

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARNIK_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	bash fuzz/run_all.sh build-fuzz/fuzz $(FUZZ_TIME)

bench: bench-deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARNIK_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target bench_all marnik_xslt marnik
	bash bench/run_all.sh build-bench/bench
	@echo "== bench_startup"
	@if [ -n "$$DISPLAY" ]; then bash bench/bench_startup.sh build-bench/bin/marnik; \
	 else xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash bench/bench_startup.sh build-bench/bin/marnik; fi

clean:
	rm -rf $(BUILD) build-fuzz build-bench
