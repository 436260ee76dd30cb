// chainsmith: asks for a length and a filename, draws a random chain and
// saves it in the layout hybridex reads: a header line, the chain as one
// word, an empty line.
#include "chainsmith.h"

#include <cstdio>
#include <cstring>

#include "gen_clock.h"
#include "gen_console.h"
#include "gen_random.h"

namespace {

// Shows the chain and writes the file's three lines, formatted first so
// that they reach the file in one write. Returns 0 when every byte reached
// the file, -1 when the write or the flush failed.
int save_chain(std::FILE *file, const char *chain)
{
    constexpr char HEADER[] = "Generated DNA chain: \n";
    char text[sizeof HEADER - 1 + GEN_CHAIN_ROOM + 2];
    int length = 0;
    while (length < GEN_CHAIN_ROOM && chain[length] != GEN_EMPTY)
        ++length;
    std::printf("Generated:\n\n");
    std::fwrite(chain, 1, static_cast<size_t>(length), stdout);

    std::memcpy(text, HEADER, sizeof HEADER - 1);
    std::memcpy(text + sizeof HEADER - 1, chain, static_cast<size_t>(length));
    size_t n = sizeof HEADER - 1 + static_cast<size_t>(length);
    text[n++] = '\n';
    text[n++] = '\n';
    bool written = std::fwrite(text, 1, n, file) == n;
    // A full disk often shows only when the buffer is flushed or closed.
    return written && std::fflush(file) == 0 ? 0 : -1;
}

}  // namespace

int generate_chain(int length, char *chain)
{
    for (int i = 0; i < GEN_CHAIN_ROOM; ++i)
        chain[i] = GEN_EMPTY;
    gen_random_seed(static_cast<unsigned>(gen_clock_now()));
    for (int i = 0; i < length && i < GEN_CHAIN_ROOM; ++i)
        chain[i] = GEN_ALPHABET[gen_random_next() % 4];
    return 0;
}

namespace {

int chainsmith_dialogue()
{
    char filename[GEN_NAME_ROOM] = {};  // stays empty when the input ends first
    char chain[GEN_CHAIN_ROOM];
    int length = 0;

    std::printf("\t\tDNA sequence generator\n\n");
    std::printf("Set length of the DNA chain: ");
    // A number too large for an int is out of range, not some other length.
    if (gen_read_int(&length) == -1)
        length = 0;
    std::printf("Set filename for the DNA chain: ");
    bool name_fits = gen_read_word(filename, GEN_NAME_ROOM) != -1;

    if (length <= 0 || length > GEN_CHAIN_ROOM)
        return gen_stop_run("Wrong length of DNA chain !\n");
    // A cut name could replace some other file, so an overlong one is refused.
    if (!name_fits) {
        std::printf("Filename too long (at most %d characters)!\n", GEN_NAME_ROOM - 1);
        return gen_stop_run("");
    }

    generate_chain(length, chain);
    std::FILE *file = std::fopen(filename, "w");
    if (file == nullptr)
        return gen_stop_run("Error during opening the file!\n");
    bool saved = save_chain(file, chain) == 0;
    // A full disk can show as late as the close.
    bool closed = std::fclose(file) == 0;
    if (!saved || !closed)
        return gen_stop_run("\n\nError during writing the file!\n");

    std::printf("\n\nFile saved.\n");
    std::printf("Press any key... ");
    gen_wait_for_key();
    return 0;
}

}  // namespace

int run_chainsmith()
{
    gen_open_console();
    int status = chainsmith_dialogue();
    // The file is saved by now: only the status tells that what the user was
    // meant to read was lost.
    if (gen_console_output_lost()) {
        std::fputs("chainsmith: the console output could not be written\n", stderr);
        status = -1;
    }
    return status;
}
