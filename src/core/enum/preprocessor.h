#pragma once
// Preprocessor helpers of the enumeration macros: one macro applied to every element of a list.

// Rescans its argument 256 times, enough for lists of up to 256 elements.
#define VELTO_PP_EXPAND(...) VELTO_PP_EXPAND4_(VELTO_PP_EXPAND4_(VELTO_PP_EXPAND4_(VELTO_PP_EXPAND4_(__VA_ARGS__))))
#define VELTO_PP_EXPAND4_(...) VELTO_PP_EXPAND3_(VELTO_PP_EXPAND3_(VELTO_PP_EXPAND3_(VELTO_PP_EXPAND3_(__VA_ARGS__))))
#define VELTO_PP_EXPAND3_(...) VELTO_PP_EXPAND2_(VELTO_PP_EXPAND2_(VELTO_PP_EXPAND2_(VELTO_PP_EXPAND2_(__VA_ARGS__))))
#define VELTO_PP_EXPAND2_(...) VELTO_PP_EXPAND1_(VELTO_PP_EXPAND1_(VELTO_PP_EXPAND1_(VELTO_PP_EXPAND1_(__VA_ARGS__))))
#define VELTO_PP_EXPAND1_(...) __VA_ARGS__

#define VELTO_PP_PARENS_ ()

// VELTO_PP_FOR_EACH(M, ctx, a, b, c) gives M(ctx, a) M(ctx, b) M(ctx, c).
#define VELTO_PP_FOR_EACH(macro, ctx, ...) \
  __VA_OPT__(VELTO_PP_EXPAND(VELTO_PP_FOR_EACH_STEP_(macro, ctx, __VA_ARGS__)))
#define VELTO_PP_FOR_EACH_STEP_(macro, ctx, first, ...) \
  macro(ctx, first) __VA_OPT__(VELTO_PP_FOR_EACH_AGAIN_ VELTO_PP_PARENS_(macro, ctx, __VA_ARGS__))
#define VELTO_PP_FOR_EACH_AGAIN_() VELTO_PP_FOR_EACH_STEP_

// Removes one pair of parentheses: VELTO_PP_UNWRAP (a, b) gives a, b.
#define VELTO_PP_UNWRAP(...) __VA_ARGS__

// Calls macro with the given arguments after they are expanded (so that unwrapped lists split).
#define VELTO_PP_APPLY(macro, ...) macro(__VA_ARGS__)
