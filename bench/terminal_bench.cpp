// Terminal read-all benchmark: the KX-TH records of all 100 terminal numbers
// (two blocks each) into the terminal list over a real pseudo-terminal; what
// it prints is in readbench.h.
#include "readbench.h"

int main(int argc, char** argv) {
  return readbench::run(argc, argv,
                        {.tag = "tbench",
                         .page = "TabSheet5",
                         .button = "RzButton17",
                         .success = "All records to read",
                         .what = "terminal read-all",
                         .unit = "block",
                         .filled = "the terminal list",
                         .giveUpMs = 30000});
}
