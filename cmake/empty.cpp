// A folder that has no code yet still makes its library.
