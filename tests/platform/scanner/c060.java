"abc
def"