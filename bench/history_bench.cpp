// History read benchmark: every block of the history memory (250 blocks into
// 2000 rows) over a real pseudo-terminal; what it prints is in readbench.h.
#include "readbench.h"

int main(int argc, char** argv) {
  return readbench::run(argc, argv,
                        {.tag = "hbench",
                         .page = "TabSheet11",
                         .button = "btn32",
                         .success = "Loading Complete",
                         .what = "history read",
                         .unit = "block",
                         .filled = "the rows",
                         .giveUpMs = 30000});
}
