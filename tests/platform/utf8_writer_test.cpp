// The decoders' output writer: letters of every length written straight
// into the string, past the room reserved for them when a decoder's bound
// falls short, and after what the string held.
#include "platform/render/utf8_writer_internal.h"

#include "support/decoded_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Utf8Writer, WritesEveryLetterPastItsBound)
{
    const std::u32string letters = U"a\u00E9\u20AC\U0001F600\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF";
    std::u32string all;
    while (all.size() < 100000)
        all += letters;
    for (const std::size_t bound : {0, 1, 1000, 1000000}) {
        std::string out = "held before";
        {
            jx_lib::Utf8Writer writer(out, bound);
            for (std::size_t i = 0; i < all.size(); ++i) {
                writer.letter(all[i]);
                // A run of bytes now and then, through the room asked for.
                if (i % 1000 == 0) {
                    char* to = writer.room(5);
                    std::memcpy(to, "<br>\n", 5);
                    writer.wrote(to + 5);
                }
            }
        }
        std::string expected = "held before";
        for (std::size_t i = 0; i < all.size(); ++i) {
            expected += vek_test::utf8(all.substr(i, 1));
            if (i % 1000 == 0)
                expected += "<br>\n";
        }
        EXPECT_EQ(vek_test::firstDifference(out, expected), std::string::npos)
            << "bound " << bound << ": " << out.size() << " bytes written, " << expected.size() << " expected";
    }
}

} // namespace
