// A layer library made of its folders' object libraries has no source of its own.
