# The two commands of the README.  Everything else lives in CMake.
.PHONY: play test bench fuzz format

JOBS ?= $(shell nproc)

play:
	@scripts/bootstrap release
	@scripts/play

test:
	@scripts/bootstrap release
	@cd build/release && ctest --output-on-failure -j $(JOBS)
	@scripts/bootstrap asan
	@cd build/asan && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/bootstrap release
	@scripts/bench

fuzz:
	@scripts/fuzz

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i
