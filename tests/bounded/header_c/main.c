#include <string.h>

#include "bounded/bounded.h"

int main(void)
{
    unsigned short number = 0;
    const char *text = GetQuvexVersion(&number);
    return strcmp(text, "1.1.16") == 0 && number == 0x510 ? 0 : 1;
}
