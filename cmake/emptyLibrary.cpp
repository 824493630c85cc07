// Placeholder unit of a library whose sources are not written yet.
