"""
  a\
  b\s
  c  
  """