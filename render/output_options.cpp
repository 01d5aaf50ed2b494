/*
 * Turns typed text into a number that always fits 32 bits, then holds sizes and tessellation to
 * their limits; the functions share no state.
 */
#include "render/output_options.h"

int32_t ReadDecimal(const char* text)
{
    if (!text) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    int negative = 0;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // The cap is one past INT32_MAX so that INT32_MIN stays reachable: "-3000000000" stops at
        // 2147483648 and is negated to -2147483648, while "3000000000" ends as 2147483647.
        if (value > (int64_t)INT32_MAX + 1) value = (int64_t)INT32_MAX + 1;  // saturate, keep reading
    }
    if (negative) return (int32_t)-value;
    return value > INT32_MAX ? INT32_MAX : (int32_t)value;
}

int32_t ClampOutputSize(int32_t value)
{
    if (value <= 0) return DefaultOutputSize;
    return value > MaxOutputSize ? MaxOutputSize : value;
}

int32_t ClampTessellation(int32_t value)
{
    if (value < MinTessellation) return MinTessellation;
    return value > MaxTessellation ? MaxTessellation : value;
}
