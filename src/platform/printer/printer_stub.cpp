// Replaced by the printer output.
