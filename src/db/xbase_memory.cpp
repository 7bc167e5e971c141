// The memory-file dump. Each variable is a 32-byte header (name up to the
// first NUL in bytes 0-10, type letter 11, value length 16, decimals 17)
// followed by its value: as many bytes as the length for C, D and L, the
// characters up to an '@' for N, nothing that is read for other types.
#include "db/xbase_memory.h"

#include <array>
#include <iostream>

namespace jx_lib {

xBaseMemory::xBaseMemory() { extension = "mem"; }

xBaseMemory::xBaseMemory(const std::string& name) : xBaseTable(name) { extension = "mem"; }

bool xBaseMemory::read()
{
    if (!is_open())
        return false;
    Fields.clearList();
    if (!beginFile())
        return false;
    std::array<char, 32> header{};
    while (TableFile.read(header.data(), header.size())) {
        std::string line;
        for (std::size_t i = 0; i < 11 && header[i] != '\0'; ++i)
            line += header[i];
        const char type = header[11];
        const auto length = static_cast<unsigned char>(header[16]);
        const auto decimals = static_cast<unsigned char>(header[17]);
        line += ' ';
        line += type;
        line += ' ' + std::to_string(length) + '.' + std::to_string(decimals) + ' ';
        if (type == 'C' || type == 'D' || type == 'L') {
            std::string value(length, '\0');
            TableFile.read(value.data(), length);
            value.resize(static_cast<std::size_t>(TableFile.gcount()));
            line += ' ' + value.substr(0, value.find('\0'));
        } else if (type == 'N') {
            int c = 0;
            while ((c = TableFile.get()) != std::char_traits<char>::eof() && c != '@')
                if (c >= '0' && c <= '9')
                    line += static_cast<char>(c);
        }
        line += "|\n";
        std::cout << line;
    }
    std::cout.flush();
    TableFile.clear();
    return true;
}

bool xBaseMemory::write() { return true; }

} // namespace jx_lib
