// Marks the few small functions of the decoders' inner loops that must be
// inlined whatever the optimisation: the installer stub is built for size,
// and a call per bit-buffer refill or table lookup would cost more than the
// work it does.
#ifndef ARJ_ALWAYS_INLINE_H
#define ARJ_ALWAYS_INLINE_H

#if defined(__GNUC__)
#define ARJ_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ARJ_ALWAYS_INLINE inline
#endif

#endif  // ARJ_ALWAYS_INLINE_H
