// Where the build put things the tests need.
#pragma once

namespace test {

// The run folder, where the engine library lies beside the game.
const char* RunFolder();
// The repository root (sample data, corpora).
const char* SourceFolder();
// Where the build made the sample data before packing it (one folder per pack).
const char* GeneratedFolder();
// Where tests leave files for a person to look at (screenshots); made on first use.
const char* OutputFolder();

}  // namespace test
